// The ranking: the bubble sort over the table and its spare slot.
#include "highscores.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A copy of one slot with the name as a std::string, so that names compare by content and a failed
// case can be printed.
struct Row {
    std::string name;
    std::uint32_t score;
};

// Slots 0.. from `rows`; the count says how many of them are the table (the
// next one is the spare slot).
void SetSlots(const std::vector<Row>& rows, int count) {
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::snprintf(HighScoreTable[i].name, sizeof HighScoreTable[i].name, "%s",
                      rows[i].name.c_str());
        HighScoreTable[i].score = rows[i].score;
    }
    // The callers give more rows than they count, so the row at index `count` lands in the spare
    // slot, where a new entry waits for the sort.
    HighScoreCount = count;
}

// Callers pass the number of expected rows as `n`, which takes in the spare slot beyond
// HighScoreCount.
std::vector<Row> Slots(int n) {
    std::vector<Row> r;
    for (int i = 0; i < n; ++i) r.push_back({HighScoreTable[i].name, HighScoreTable[i].score});
    return r;
}

MATCHER_P(SlotsAre, expected, "") {
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    if (arg.size() != expected.size()) return false;
    for (std::size_t i = 0; i < arg.size(); ++i)
        if (arg[i].name != expected[i].name || arg[i].score != expected[i].score) return false;
    return true;
}

std::string Show(const std::vector<Row>& rows) {
    std::string s;
    for (const auto& r : rows) s += r.name + ":" + std::to_string(r.score) + " ";
    return s;
}

TEST(HighScoreSort, OrdersByScoreThroughTheSpareSlot) {
    struct Case {
        const char* what;
        std::vector<Row> before;
        int count;
        std::vector<Row> after;  // the table and the spare slot
    };
    // In the first case N starts in slot 3 with 600, passes C (100) and B (500) and stops below A
    // (900), which leaves C in the spare slot. In the unsigned case, 4000000000 read as a signed
    // 32-bit number would be negative and sink below 5.
    const std::vector<Case> cases = {
        {"a new entry rises to its place; the lowest ends in the spare slot",
         {{"A", 900}, {"B", 500}, {"C", 100}, {"N", 600}}, 3,
         {{"A", 900}, {"N", 600}, {"B", 500}, {"C", 100}}},
        {"a new best moves to slot 0 and every other entry moves down",
         {{"A", 9}, {"B", 8}, {"C", 7}, {"N", 10}}, 3,
         {{"N", 10}, {"A", 9}, {"B", 8}, {"C", 7}}},
        {"equal scores never swap: the entry already there stays above",
         {{"A", 500}, {"B", 500}, {"N", 500}}, 2,
         {{"A", 500}, {"B", 500}, {"N", 500}}},
        {"a tie with the last entry leaves the new one in the spare slot",
         {{"A", 900}, {"B", 500}, {"N", 500}}, 2,
         {{"A", 900}, {"B", 500}, {"N", 500}}},
        {"scores compare as unsigned numbers",
         {{"A", 5}, {"B", 4000000000u}, {"C", 0}}, 2,
         {{"B", 4000000000u}, {"A", 5}, {"C", 0}}},
        {"reverse order is sorted completely",
         {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 0}}, 4,
         {{"D", 4}, {"C", 3}, {"B", 2}, {"A", 1}, {"E", 0}}},
        {"an empty table compares nothing, not even the spare slot",
         {{"X", 5}, {"Y", 9}}, 0,
         {{"X", 5}, {"Y", 9}}},
    };
    // SetSlots clears the table each time, so a longer case leaves no rows behind for a shorter
    // one.
    for (const auto& c : cases) {
        SetSlots(c.before, c.count);
        SortHighScores();
        EXPECT_THAT(Slots(int(c.after.size())), SlotsAre(c.after))
            << c.what << ": got " << Show(Slots(int(c.after.size())));
    }
}

TEST(HighScoreSort, FullTableUsesSlotTenAsTheSpare) {
    std::vector<Row> rows;
    // The scores fall from 1000 to 910 in steps of 10. 955 lies between E4 (960) and E5 (950), so
    // the new entry belongs in slot 5 and E5 to E9 each move down one.
    for (int i = 0; i < 10; ++i) rows.push_back({"E" + std::to_string(i), 1000u - 10u * i});
    rows.push_back({"New", 955});
    SetSlots(rows, 10);
    SortHighScores();
    EXPECT_EQ(HighScoreTable[5].score, 955u);
    EXPECT_STREQ(HighScoreTable[5].name, "New");
    EXPECT_STREQ(HighScoreTable[6].name, "E5");
    EXPECT_STREQ(HighScoreTable[10].name, "E9");  // the old tenth entry leaves the table
    EXPECT_EQ(HighScoreTable[10].score, 910u);
}

}  // namespace
