// The global of the Bible-information interface.
#include "contracts/lxBibleInfoHelperIntf.h"

std::shared_ptr<IlxBibleInfoHelper> BibleInfoHelperIntf;
