// GoogleMock mocks of the shell contracts: constructors and destructors, compiled once.
#include "tests/support/doubles/ContractMocks.h"

// Holds the defaulted constructors and destructors, so the code that builds and destroys
// GoogleMock's state for each mocked method is generated here once. The destructors also check the
// expectations that are still open. A test that creates one of these mocks must link this file.
TMockLXMain::TMockLXMain() = default;
TMockLXMain::~TMockLXMain() = default;

TMockLXBibleViewer::TMockLXBibleViewer() = default;
TMockLXBibleViewer::~TMockLXBibleViewer() = default;

TMockLXCommentViewer::TMockLXCommentViewer() = default;
TMockLXCommentViewer::~TMockLXCommentViewer() = default;

TMockLXDictViewer::TMockLXDictViewer() = default;
TMockLXDictViewer::~TMockLXDictViewer() = default;

TMockLXModuleEntryEditor::TMockLXModuleEntryEditor() = default;
TMockLXModuleEntryEditor::~TMockLXModuleEntryEditor() = default;

TMockLXToolWindow::TMockLXToolWindow() = default;
TMockLXToolWindow::~TMockLXToolWindow() = default;

TMockLXRzTabHelper::TMockLXRzTabHelper() = default;
TMockLXRzTabHelper::~TMockLXRzTabHelper() = default;

TMockLXBibleInfoHelper::TMockLXBibleInfoHelper() = default;
TMockLXBibleInfoHelper::~TMockLXBibleInfoHelper() = default;
