/*
 * Checks how a SheetTable finds columns by name or by position from 0, which records count as
 * blank, and what its errors name. The lookup and error tests share one small table; the blank
 * test builds its own, with unnamed columns and cells kept aside.
 */
#include "store/sheet_table.h"

#include <gtest/gtest.h>

#include "store/store_error.h"

namespace orvelin::store {
namespace {

SheetTable veriler() {
    SheetTable t;
    t.sheet_name = "veriler";
    t.columns = {"kitaplar", "okuyanlar", "tarih"};
    t.records = {{std::string("Momo"), std::string("Ali"), std::string("05.01.2026")},
                 {Missing{}, Missing{}, Missing{}}};
    return t;
}

TEST(SheetTable, ColumnsByNameAndByPosition) {
    const SheetTable t = veriler();
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.column_index("okuyanlar"), 1u);
    EXPECT_EQ(t.column_index(std::size_t{2}), 2u);
    EXPECT_EQ(t.column("okuyanlar"), t.column_at(1));
    EXPECT_EQ(t.column_at(0), (std::vector<Cell>{std::string("Momo"), Missing{}}));
}

TEST(SheetTable, ARecordWithoutAValueInANamedColumnIsBlank) {
    SheetTable t;
    t.columns = {"ad", "", "mail", ""};
    t.records = {{std::string("Ali"), Missing{}, Missing{}},
                 {Missing{}, Missing{}, std::string("a@b.c")},
                 {Missing{}, std::string("not"), Missing{}},
                 {std::string(""), Missing{}, Missing{}},
                 {},
                 {Missing{}, Missing{}, Missing{}},
                 {Missing{}, Missing{}}};
    // A value kept aside counts by its column too.
    t.far_cells = {{5, 3, std::string("uzak not")}, {6, 2, 0.0}};
    // Record 2 has a value only under an unnamed column and record 3 only an empty text, so both
    // are blank. The far cell of record 5 is in column 3, which has no name, and changes nothing;
    // that of record 6 is in column 2, "mail", where even 0.0 counts as a value.
    const bool blank[] = {false, false, true, true, true, true, false};
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t.is_blank(i), blank[i]) << i;
}

TEST(SheetTable, MissingColumnNamesSheetAndColumn) {
    const SheetTable t = veriler();
    try {
        (void)t.column("Tarih");
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("veriler"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Tarih"), std::string::npos);
    }
    try {
        (void)t.column_at(3);
        FAIL();
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("veriler"), std::string::npos);
        // Position 3 is reported by its letter, D; the spaces keep a D inside another word from
        // matching.
        EXPECT_NE(std::string(e.what()).find(" D "), std::string::npos);
    }
    SheetTable empty;
    empty.sheet_name = "bos";
    EXPECT_THROW((void)empty.column_at(0), StoreError);
    EXPECT_THROW((void)empty.column("kitaplar"), StoreError);
}

}  // namespace
}  // namespace orvelin::store
