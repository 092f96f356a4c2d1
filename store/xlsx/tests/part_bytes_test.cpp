/*
 * Runs rebuild_in_place over a table of cases, each a list of kept ranges of one old text mixed
 * with new text. For each case the loop builds the piece list, the expected result and the
 * expected start of every piece in one pass, then compares both with what the rebuild returns and
 * leaves in the buffer. The old bytes must be in the buffer before the rebuild, since kept pieces
 * name them only by offset and length.
 */
#include "store/xlsx/part_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelin::store::xlsx {
namespace {

// A piece of the expected text: a range of the old text, or new text.
struct Want {
    std::size_t at = TextPiece::not_kept;
    std::string text;  // new text when `at` is not_kept, else the old bytes expected there
};

TEST(RebuildInPlace, KeptPiecesMoveEitherWayAndNewTextFillsTheGaps) {
    // Offsets in the cases count from here: HEAD is at 0, [r1] at 4, [r2] at 8, [r3] at 12, [r4]
    // at 16, [r5] at 20 and TAIL at 24, 28 bytes in all. Changing this text means changing every
    // `at` below.
    const std::string old = "HEAD[r1][r2][r3][r4][r5]TAIL";
    struct Case {
        const char* what;
        std::vector<Want> pieces;
        std::size_t room;
    };
    const std::vector<Case> cases = {
        {"nothing moves", {{0, "HEAD[r1][r2][r3][r4][r5]"}, {TextPiece::not_kept, "TAIL"}}, 0},
        {"a longer head pushes everything towards the end",
         {{TextPiece::not_kept, "LONGER HEAD"}, {4, "[r1][r2][r3][r4][r5]"}, {24, "TAIL"}},
         64},
        {"a shorter head pulls everything towards the start",
         {{TextPiece::not_kept, "H"}, {4, "[r1][r2][r3][r4][r5]"}, {24, "TAIL"}},
         0},
        {"a row shrinks, a later one grows: pieces move both ways",
         {{0, "HEAD[r1]"},
          {TextPiece::not_kept, "[]"},
          {12, "[r3]"},
          {TextPiece::not_kept, "[row four, longer]"},
          {20, "[r5]"},
          {TextPiece::not_kept, "[r6][r7]"},
          {24, "TAIL"}},
         64},
        {"rows removed from the end", {{0, "HEAD[r1][r2]"}, {TextPiece::not_kept, "TAIL"}}, 0},
        {"the text outgrows its room and moves once",
         {{TextPiece::not_kept, "A HEAD LONGER THAN THE WHOLE OLD TEXT"},
          {4, "[r1][r2][r3][r4][r5]"},
          {TextPiece::not_kept, "[r6]"},
          {24, "TAIL"}},
         0},
        {"everything new", {{TextPiece::not_kept, "x"}}, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        PartBytes bytes = PartBytes::for_overwrite(old.size(), c.room);
        std::copy(old.begin(), old.end(), bytes.data());
        std::vector<TextPiece> pieces;
        std::string expected;
        std::vector<std::size_t> starts;
        for (const Want& w : c.pieces) {
            // Taken before the append, so it is where this piece begins in the new text: the
            // shorter head case gives 0, 1 and 21.
            starts.push_back(expected.size());
            expected += w.text;
            // A kept piece takes its length from w.text, so that text must match the old bytes at
            // w.at exactly.
            pieces.push_back(w.at == TextPiece::not_kept ? TextPiece::from(w.text)
                                                         : TextPiece::kept(w.at, w.text.size()));
        }
        EXPECT_EQ(rebuild_in_place(bytes, pieces), starts) << c.what;
        EXPECT_EQ(bytes.view(), expected) << c.what;
    }
}

}  // namespace
}  // namespace orvelin::store::xlsx
