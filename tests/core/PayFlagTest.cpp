#include <gtest/gtest.h>

#include "core/PayFlag.h"

TEST(PayFlag, LettersReadAndWriteBack) {
  struct Case {
    const char* text;
    PayFlag::Kind kind;
    bool set;
    const char* written;  // the text written back
  } cases[] = {
      {"D", PayFlag::Discount, true, "D"},
      {"F", PayFlag::Face, true, "F"},
      {"P", PayFlag::Penalty, true, "P"},
      {"I", PayFlag::Installments, true, "I"},
      {"X", PayFlag::Exonerated, true, "X"},
      {"", PayFlag::None, false, " "},  // NULL reads as "" and is unpaid
      {" ", PayFlag::None, false, " "},
      {"  ", PayFlag::None, false, " "},
      // Any other text counts as paid and is kept as it was read; the letters
      // are exact in case ("d" is not a discount, as it never was).
      {"Z", PayFlag::Other, true, "Z"},
      {"d", PayFlag::Other, true, "d"},
      {"I ", PayFlag::Other, true, "I "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PayFlag f = PayFlag::fromText(QString::fromLatin1(c.text));
    EXPECT_EQ(f.kind(), c.kind);
    EXPECT_EQ(f.isSet(), c.set);
    EXPECT_EQ(f.text(), QString::fromLatin1(c.written));
    EXPECT_EQ(PayFlag::fromText(f.text()), f);
  }
  for (PayFlag::Kind k : {PayFlag::Discount, PayFlag::Face, PayFlag::Penalty, PayFlag::Installments,
                          PayFlag::Exonerated, PayFlag::None}) {
    EXPECT_EQ(PayFlag::fromLetter(PayFlag(k).letter()).kind(), k);
    EXPECT_EQ(PayFlag::letterOf(k), PayFlag(k).letter());
  }
  EXPECT_NE(PayFlag::fromText("Z"), PayFlag::fromText("Y"));
}

TEST(PayFlag, BillPaidInFull) {
  const auto bill = [](const char* cts, const char* installments) {
    BillPayFlags b;
    b.county = PayFlag::fromLetter(QLatin1Char(cts[0]));
    b.municipal = PayFlag::fromLetter(QLatin1Char(cts[1]));
    b.school = PayFlag::fromLetter(QLatin1Char(cts[2]));
    for (size_t i = 0; i < 3; ++i) b.installments[i] = PayFlag::fromLetter(QLatin1Char(installments[i]));
    return b;
  };
  struct Case {
    const char *cts, *installments;
    std::array<bool, 3> collected;
    bool schoolPaid, paid;
  } cases[] = {
      {"DFP", "   ", {true, true, true}, true, true},
      {"XXX", "   ", {true, true, true}, true, true},  // exonerated counts as paid
      {"DF ", "   ", {true, true, true}, false, false},
      {"DF ", "   ", {true, true, false}, false, true},  // school not collected
      {" FD", "   ", {false, true, true}, true, true},   // county not collected
      {"D D", "   ", {true, true, true}, true, false},
      {"PPI", "FP ", {true, true, true}, false, false},  // two installments only
      {"PPI", "FPF", {true, true, true}, true, true},
      {"PPZ", "   ", {true, true, true}, true, true},    // an unknown letter counts as paid
      {"DD ", "FFF", {true, true, true}, false, false},  // installments without the school's "I"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cts) + "/" + c.installments);
    const BillPayFlags b = bill(c.cts, c.installments);
    EXPECT_EQ(b.schoolPaidInFull(), c.schoolPaid);
    EXPECT_EQ(b.paidInFull(c.collected), c.paid);
  }
}
