#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <variant>
#include <vector>

#include "core/Items.h"
#include "core/Money.h"
#include "returns/CurrentBills.h"

class Db;

// The returns workbook: the returned bills of one type as a spreadsheet on the
// desktop, one row per bill with its identification, current owner and
// address, assessment and unpaid face and penalty amounts.

enum class ReturnsType { AllTaxes, CountyTwp, County, Twp, School };
// The word of the file name: ALL, CMS, COUNTY, MUNI, SCHOOL.
QString ReturnsTypeWord(ReturnsType type);

// The unpaid values of one returned bill (its current amounts): face and
// amount due at penalty per item (the library's penalty is not carried),
// the school item holding full payment or the open installments.
struct UnpaidValues {
  std::array<Money, kItemCount> face{}, penalty{};
  std::array<Money, 3> installmentFace{}, installmentPenalty{};
  Money unpaidFace(Item i) const { return face[size_t(i)]; }
  Money unpaidPenalty(Item i) const { return penalty[size_t(i)]; }
};
UnpaidValues UnpaidValuesOf(const WalkedBill& bill);
// The face values of the type's bodies added up; a bill gets a row when it is above zero.
Money SelectionSum(const UnpaidValues& values, ReturnsType type);

// A cell of a bill row.
using ReturnsCell = std::variant<QString, qint64, Money>;
// The captions of the type's columns: Bill (16), County (4), Municipal (8), School (11).
QStringList ReturnsCaptions(ReturnsType type);
// The cells of one bill in the same columns.
std::vector<ReturnsCell> ReturnsRow(const WalkedBill& bill, const UnpaidValues& values, ReturnsType type);

// How a run ended.
struct ReturnsFileRun {
  enum class End { Created, NoDesktop, MissingOfficeRow, IntegrityStop, WriteFailed } end = End::Created;
  BillWalkStop stop = BillWalkStop::None;
  QString path;       // the file
  QString reason;     // why it could not be written, or the missing row
  int billsRead = 0;  // every bill the walk read, the stopped one included
  int billRows = 0;   // rows below the captions
};
// The file's name in the desktop folder: RETURNS-<word>-<district>-<tax year>.xlsx.
QString ReturnsFileName(ReturnsType type, const QString& district, const QString& taxYear);
// Writes each bill's row as the walk reads it and puts the file in place at the
// end; an integrity stop or a failure leaves no file behind and an earlier file
// untouched.
ReturnsFileRun CreateReturnsFile(Db& db, ReturnsType type, const QString& desktop,
                                 const std::function<void(int billsRead)>& progress = {});
