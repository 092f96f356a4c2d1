/*
 * Pins down how a cell is shown as text and when it equals a text. The two rules differ on
 * purpose: a missing cell shows as "nan" and 1984.0 as "1984", yet neither equals that text.
 */
#include "store/cell.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvelin::store {
namespace {

TEST(TextForm, EachKindOfCell) {
    const struct {
        Cell cell;
        const char* text;
    } cases[] = {
        {Cell{}, "nan"},
        {Cell{std::string(" Ali ")}, " Ali "},
        {Cell{std::string("=1+1")}, "=1+1"},
        {Cell{1984.0}, "1984"},
        {Cell{-0.0}, "0"},
        {Cell{0.1}, "0.1"},
        {Cell{2.5}, "2.5"},
        {Cell{std::numeric_limits<double>::quiet_NaN()}, "nan"},
        {Cell{DateTime{2025, 9, 5, 7, 8, 9}}, "2025-09-05 07:08:09"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_form(c.cell), c.text) << c.text;
}

TEST(TextEquals, ExactTextOnly) {
    EXPECT_TRUE(text_equals(Cell{std::string("Ali")}, "Ali"));
    EXPECT_FALSE(text_equals(Cell{std::string("Ali")}, "ali"));
    EXPECT_FALSE(text_equals(Cell{std::string("Ali ")}, "Ali"));
    EXPECT_FALSE(text_equals(Cell{}, "nan"));
    // Missing and empty text are different cells: only the empty text equals "".
    EXPECT_FALSE(text_equals(Cell{}, ""));
    EXPECT_FALSE(text_equals(Cell{1984.0}, "1984"));
    EXPECT_TRUE(text_equals(Cell{std::string()}, ""));
}

}  // namespace
}  // namespace orvelin::store
