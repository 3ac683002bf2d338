// Finding resources by name ignoring case, by integer id and by "#id", and the
// FindResource / LoadResource / LockResource / FreeResource cycle.
#include "fixture_module.h"

#include "fixtures/ids.h"

#include <cstring>

// Follows a resource from lookup to release. The first tests check which names, ids, instances and
// modules lead to an entry; the last one loads a menu twice and frees it twice, comparing the
// memory it gets with the module's own entry. Lookups by instance go through the resolver that
// FixtureModule installs, which gives an empty module name for other handles.
class ResourceLookupTest : public FixtureModule { };

TEST_F(ResourceLookupTest, NamesMatchIgnoringCaseAndIdsMatchOnlyNumberedResources)
{
    struct Row {
        char const* label;
        LPCSTR name;
        LPCSTR type;
        bool found;
    };
    // A name starting with # counts as a number only if digits alone follow it, so "#77a" finds
    // nothing.
    Row const rows[] = {
        { "as written", "FullDlg", RT_DIALOG, true },
        { "upper case", "FULLDLG", RT_DIALOG, true },
        { "lower case", "fulldlg", RT_DIALOG, true },
        { "other type", "FullDlg", RT_MENU, false },
        { "prefix only", "FullDl", RT_DIALOG, false },
        { "integer id", MAKEINTRESOURCE(ID_NUMBERED_DIALOG), RT_DIALOG, true },
        { "hash id", "#77", RT_DIALOG, true },
        { "hash id with letters", "#77a", RT_DIALOG, false },
        { "unknown id", MAKEINTRESOURCE(78), RT_DIALOG, false },
        { "icon", "powersavingicon", RT_ICON, true },
        { "null name", nullptr, RT_DIALOG, false },
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(FindResource(FixtureInstance, row.name, row.type) != 0, row.found);
    }
}

TEST_F(ResourceLookupTest, UnknownInstanceOrModuleFindsNothing)
{
    EXPECT_EQ(FindResource(0x999, "FullDlg", RT_DIALOG), 0);
    EXPECT_EQ(win16::find_module_resource("NoSuchModule", "FullDlg", 5), nullptr);
    EXPECT_NE(win16::find_module_resource("rcfixture", "FullDlg", 5), nullptr);
    EXPECT_FALSE(win16::load_dialog_template(HINSTANCE(0x999), "FullDlg"));
}

TEST_F(ResourceLookupTest, LoadedResourceIsAPrivateCopyReleasedByTheLastFree)
{
    HRSRC found = FindResource(FixtureInstance, "PowerSavingMenu", RT_MENU);
    ASSERT_NE(found, 0);
    // Repeated lookups of one resource must give the same handle, whatever the case of the name.
    EXPECT_EQ(FindResource(FixtureInstance, "POWERSAVINGMENU", RT_MENU), found);
    auto const* entry = win16::find_module_resource("RcFixture", "PowerSavingMenu", 4);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(SizeofResource(FixtureInstance, found), entry->size);

    HGLOBAL first = LoadResource(FixtureInstance, found);
    HGLOBAL second = LoadResource(FixtureInstance, found);
    ASSERT_NE(first, 0);
    // The second load shares the first one's memory and adds a reference, so two frees are needed
    // below.
    EXPECT_EQ(first, second);
    auto* data = static_cast<BYTE*>(LockResource(first));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, entry->data, entry->size), 0);
    // A program may scribble on its copy; the module's own image stays as compiled.
    data[6] = 0x55;
    // Byte 6 is the low byte of the first item's id, 200, so writing 0x55 really changes the copy.
    EXPECT_NE(entry->data[6], 0x55);

    // FALSE means success. The first free leaves one reference and the memory can still be locked;
    // the second releases it, and a third fails with TRUE.
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_NE(LockResource(first), nullptr);
    EXPECT_EQ(FreeResource(first), FALSE);
    EXPECT_EQ(LockResource(first), nullptr);
    EXPECT_EQ(FreeResource(first), TRUE);
    EXPECT_EQ(FreeResource(0), TRUE);
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_EQ(LoadResource(FixtureInstance, 0), 0);
}
