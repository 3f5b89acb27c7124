// Helpers for round trips of the settings.
#include "tests/settings/SettingsRoundTrip.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXModuleLocations.h"
#include "platform/SysUtils.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"

#include <QDir>

namespace {

// Changes the global settings and turns them into text lines, so that a test can compare their
// state before and after a round trip. ChangeEverySetting() and SettingsSnapshot() walk the same
// SettingKeys() table and then treat by hand the settings that need special care, group by group.
// The two must be kept in step: a setting changed here but absent from the snapshot is never
// compared. Snapshot lines come in a fixed order, which lets callers compare them by index.
const QString Odd = QString::fromUtf8("Ἐν ἀρχῇ “Genesis”");

// Gives a variable a value that differs from its present one, whatever that is. Text and list
// items get non-ASCII letters, and list items also commas and quotes, which a comma-separated form
// has to escape. A uint8_t of 255 wraps to 0, which still differs.
template <typename T> void Change(T *variable)
{
    if constexpr (std::is_same_v<T, bool>)
        *variable = !*variable;
    else if constexpr (std::is_same_v<T, int32_t>)
        *variable += 7;
    else if constexpr (std::is_same_v<T, uint8_t>)
        *variable = uint8_t(*variable + 1);
    else if constexpr (std::is_same_v<T, double>)
        *variable += 0.25;
    else if constexpr (std::is_same_v<T, QString>)
        *variable += Odd;
    else if constexpr (std::is_same_v<T, QStringList>)
        variable->append(QStringLiteral("with, comma and \"quotes\" ") + Odd);
    else
        variable->Add(QStringLiteral("zz, \"item\" ") + Odd);
}

template <typename T> QString Text(const T *variable)
{
    // bool is handled before the integral branch, which would also accept it and print 1 or 0.
    // Doubles use 17 significant digits, enough to tell any two different values apart.
    if constexpr (std::is_same_v<T, bool>)
        return *variable ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_same_v<T, double>)
        return QString::number(*variable, 'g', 17);
    else if constexpr (std::is_integral_v<T>)
        return QString::number(*variable);
    else if constexpr (std::is_same_v<T, QString>)
        return *variable;
    else if constexpr (std::is_same_v<T, QStringList>)
        return variable->join(u'|');
    else
        return variable->Items().join(u'|');
}

// Keys whose group is lxssAll take part only when lxssAll itself is requested. With {lxssMost},
// for example, they are left out, while keys of other groups are decided by
// SettingsSectionIncluded().
bool InGroup(TLXSettingsSection group, TLXSettingsSections sections)
{
    return group == lxssAll ? sections.Contains(lxssAll) : SettingsSectionIncluded(group, sections);
}

QString BookmarkText(size_t index)
{
    const TBookmark &b = Bookmarks[index];
    // value() gives an empty title if none exists at this index, so a missing title does not stop
    // the snapshot.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(BookmarkTitles.value(qsizetype(index)))
        .arg(b.ModuleType)
        .arg(b.ModuleName)
        .arg(b.Entry)
        .arg(b.EntryTitle, b.ScrollBookmark);
}

// The GUID is part of each line, so a set that comes back with the same name and members but a new
// identity counts as changed.
QStringList ReferenceSetsText()
{
    QStringList lines;
    for (int i = 0; i < GlobalReferenceSets->Count(); ++i) {
        const TLXReferenceSet *set = GlobalReferenceSets->GetReferenceSet(i);
        lines << GlobalReferenceSets->GetReferenceSetName(i) + u'=' + set->ReferenceList().CommaText() + u'/' +
                     GUIDToString(set->Guid());
    }
    return lines;
}

} // namespace

void ChangeEverySetting(TLXSettingsSections sections)
{
    for (const TLXSettingKey &key : SettingKeys()) {
        // The visitor is a generic lambda, so each pointer type held by key.Variable picks its own
        // branch of Change().
        if (InGroup(key.Group, sections))
            std::visit([](auto *variable) { Change(variable); }, key.Variable);
    }
    if (SettingsSectionIncluded(lxssMost, sections)) {
        for (const TLXColorKey &key : TLXColorProfile::ColorKeys())
            std::visit([](auto *variable) { Change(variable); }, key.Variable);
        ExcludeFromWordClouds.Add(QStringLiteral("lord"));
        LineHeight = 130;
        RemoveOptionalHyphens = !RemoveOptionalHyphens;
        // Random GUIDs are fine here, because the snapshot to compare with is taken after this
        // change.
        RefSetControlTabs = QUuid::createUuid();
        RefSetControlLinks = QUuid::createUuid();
    }
    if (sections.Contains(lxssAll)) {
        // Relative to the screen, because the zoom is stored as a distance from it: at the
        // fixture's 96 DPI this is 125, stored as 25. A value below the screen's own percentage
        // might not survive the read.
        GlobalZoomPct = ScreenZoomPercent() + 25;
        LastSetLayout = 3;
        // Whole seconds only, matching the ISO text in the snapshot, which has no milliseconds.
        LastUpdateCheckDate = QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8));
    }
    if (SettingsSectionIncluded(lxssBookmarks, sections)) {
        for (size_t i = 0; i < Bookmarks.size(); ++i) {
            BookmarkTitles[qsizetype(i)] = Odd + QString::number(i);
            // Numbers vary with the index so that swapped bookmarks are noticed: bookmark 4 gets
            // type 4 % 3 = 1 and entry 44.
            Bookmarks[i] = {int32_t(i % 3), QStringLiteral("KJV"), int32_t(i * 11), Odd, QStringLiteral("12;34")};
        }
    }
    if (SettingsSectionIncluded(lxssModuleSets, sections)) {
        TLXReferenceSet *set = GlobalReferenceSets->New(QStringLiteral("Sets, with comma ") + Odd);
        set->SetAllCommentaries(true);
        set->Add(QStringLiteral("King James Version"));
    }
    if (SettingsSectionIncluded(lxssModuleShortcuts, sections)) {
        GlobalCustomShortcuts._Add_ByAbbreviation(TShortCut(scCtrl | scShift | 'G'), csaModule, Odd, false);
        GlobalCustomShortcuts._Add_ByAbbreviation(TShortCut(scAlt | 112), csaModule, QStringLiteral("MHCC"), false);
    }
    if (SettingsSectionIncluded(lxssBibleAbbreviations, sections)) {
        // Each book gets its own name, B1, B2 and so on, so names that end up at the wrong book
        // are noticed. Book 1 is then overwritten with a Greek name to cover non-ASCII text.
        for (int book = 1; book <= TLXBibleBooksOverride::BookCount; ++book)
            BibleBooksOverride->SetOverrideName(book, QStringLiteral("B%1").arg(book));
        BibleBooksOverride->SetOverrideName(1, QStringLiteral("Γεν"));
    }
    if (SettingsSectionIncluded(lxssLinksTabsBackup, sections)) {
        // The flags are set along with the lists, because a list is stored only while its flag is
        // on.
        HasSavedExcludeLinks = true;
        SavedExcludeLinks.Add(QStringLiteral("MHCC"));
        HasSavedExcludeTabs = true;
        SavedExcludeTabs.Add(QStringLiteral("Nave, ") + Odd);
    }
    if (SettingsSectionIncluded(lxssModuleFileLocations, sections)) {
        ModuleLocations->Add(QDir::tempPath() + QStringLiteral("/Modules ") + Odd);
        // Set after the folder is added, since the index refers to the list's last entry.
        ModuleLocations->SetHighlighterFileLocationIndex(ModuleLocations->Count() - 1);
    }
}

QStringList SettingsSnapshot(TLXSettingsSections sections)
{
    QStringList lines;
    for (const TLXSettingKey &key : SettingKeys()) {
        if (!InGroup(key.Group, sections))
            continue;
        const QString value = std::visit([](auto *variable) { return Text(variable); }, key.Variable);
        // Section and key lead each line, so a failed comparison names the setting.
        lines << QStringLiteral("%1\\%2=%3").arg(QLatin1String(key.Section), QLatin1String(key.Key), value);
    }
    if (SettingsSectionIncluded(lxssMost, sections)) {
        for (const TLXColorKey &key : TLXColorProfile::ColorKeys()) {
            const QString value = std::visit([](auto *variable) { return Text(variable); }, key.Variable);
            lines << QStringLiteral("colour %1\\%2=%3").arg(QLatin1String(key.Section), QLatin1String(key.Key), value);
        }
        // RemoveOptionalHyphens needs load() because arg() takes a plain value and not the atomic
        // object.
        lines << QStringLiteral("ExcludeFromWordClouds=") + ExcludeFromWordClouds.CommaText()
              << QStringLiteral("LineHeight=%1").arg(LineHeight)
              << QStringLiteral("RemoveOptionalHyphens=%1").arg(RemoveOptionalHyphens.load())
              << QStringLiteral("RefSetControlTabs=") + GUIDToString(RefSetControlTabs)
              << QStringLiteral("RefSetControlLinks=") + GUIDToString(RefSetControlLinks);
    }
    if (sections.Contains(lxssAll)) {
        lines << QStringLiteral("GlobalZoomPct=%1").arg(GlobalZoomPct)
              << QStringLiteral("LastSetLayout=%1").arg(LastSetLayout)
              << QStringLiteral("LastUpdateCheckDate=") + LastUpdateCheckDate.toString(Qt::ISODate);
    }
    if (SettingsSectionIncluded(lxssBookmarks, sections)) {
        for (size_t i = 0; i < Bookmarks.size(); ++i)
            lines << QStringLiteral("Bookmark%1=").arg(i) + BookmarkText(i);
    }
    if (SettingsSectionIncluded(lxssModuleSets, sections))
        lines << ReferenceSetsText();
    if (SettingsSectionIncluded(lxssModuleShortcuts, sections)) {
        for (int i = 0; i < GlobalCustomShortcuts.Count(); ++i) {
            TlxCustomShortcut record = GlobalCustomShortcuts.GetItem(i);
            lines << QStringLiteral("Shortcut%1=%2 %3").arg(i).arg(record.Shortcut).arg(record.ModuleAbbreviation());
        }
    }
    if (SettingsSectionIncluded(lxssBibleAbbreviations, sections))
        lines << QStringLiteral("CustomBookAbbreviations=") + BibleBooksOverride->CommaDelimList();
    if (SettingsSectionIncluded(lxssLinksTabsBackup, sections)) {
        // The flag is printed beside its list, so a flag lost with an empty list still changes the
        // line.
        lines << QStringLiteral("SavedExcludeLinks=%1 ").arg(HasSavedExcludeLinks) + SavedExcludeLinks.CommaText()
              << QStringLiteral("SavedExcludeTabs=%1 ").arg(HasSavedExcludeTabs) + SavedExcludeTabs.CommaText();
    }
    if (SettingsSectionIncluded(lxssModuleFileLocations, sections)) {
        QStringList folders;
        for (const QString &folder : *ModuleLocations)
            folders << folder;
        // The index goes in front of the folders, so the same folders with another highlighter
        // location do not compare equal.
        lines << QStringLiteral("ModuleLocations=%1 ").arg(ModuleLocations->HighlighterFileLocationIndex()) +
                     folders.join(u'|');
    }
    return lines;
}

// Used between writing and reading back. The shortcut manager is replaced in a step of its own, as
// in the fixture's destructor; leftover shortcuts would otherwise add lines to the next snapshot.
void RestoreDefaults()
{
    InitSettingsDefaults();
    GlobalCustomShortcuts = TlxCustomShortcutManager();
}
