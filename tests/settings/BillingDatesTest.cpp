#include <gtest/gtest.h>

#include "settings/BillingDates.h"

namespace {

struct CalendarCase {
  const char* typed;  // the mail date as typed
  // mail date rewritten, last day of discount, first day of face, last day of
  // face, first day of penalty, last day to pay, tax claim date
  std::array<const char*, 7> figured;
};

const CalendarCase kCalendars[] = {
    {"3/1/2019", {"3/1/2019", "4/30/2019", "5/1/2019", "6/30/2019", "7/1/2019", "12/31/2019", "1/1/2020"}},
    {"03/01/2019", {"3/1/2019", "4/30/2019", "5/1/2019", "6/30/2019", "7/1/2019", "12/31/2019", "1/1/2020"}},
    // Face begins on a shortened February 29; penalty follows that date, not the 31st.
    {"12/31/2019", {"12/31/2019", "2/28/2020", "2/29/2020", "4/28/2020", "4/29/2020", "12/31/2019", "1/1/2020"}},
    // The same in a common year: February 28.
    {"12/31/2020", {"12/31/2020", "2/27/2021", "2/28/2021", "4/27/2021", "4/28/2021", "12/31/2020", "1/1/2021"}},
    // Crossing into the next year; the last day to pay stays in the mail date's year.
    {"11/15/2019", {"11/15/2019", "1/14/2020", "1/15/2020", "3/14/2020", "3/15/2020", "12/31/2019", "1/1/2020"}},
    // July 31 plus two months is September 30, plus two more November 30.
    {"7/31/2019", {"7/31/2019", "9/29/2019", "9/30/2019", "11/29/2019", "11/30/2019", "12/31/2019", "1/1/2020"}},
    // A discount period ending on the leap day, and a two-digit year.
    {"1/1/24", {"1/1/2024", "2/29/2024", "3/1/2024", "4/30/2024", "5/1/2024", "12/31/2024", "1/1/2025"}},
};

}  // namespace

TEST(BillingDates, FiguresTheCalendarFromTheMailDate) {
  for (const auto& c : kCalendars) {
    SCOPED_TRACE(c.typed);
    auto figured = FigureBillingDateTexts(c.typed);
    ASSERT_TRUE(figured);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ((*figured)[i], c.figured[i]) << "date " << i;
  }
}

TEST(BillingDates, RefusesAMailDateThatIsNoDate) {
  for (const char* typed : {"", "   ", "2/30/2019", "13/1/2019", "March 1", "3/1"})
    EXPECT_FALSE(FigureBillingDateTexts(typed)) << typed;
}
