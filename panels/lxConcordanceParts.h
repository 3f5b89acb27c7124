// The verse-list panel's concordance view and result map: installs the factories that make them.
#pragma once

// Sets VerseListConcordanceViewFactory and VerseListResultMapFactory to the concordance view and the result map.
void InstallConcordanceParts();
