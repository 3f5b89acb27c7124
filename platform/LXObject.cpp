// The common base of objects told apart by class.
#include "platform/LXObject.h"

// Out of line so that the class's type information lives in one place.
TObject::~TObject() = default;
