#pragma once
#include <QDate>
#include <QString>
#include <memory>

#include "inquiry/SearchList.h"

// The five orders of the receipt inquiry.
enum class ReceiptSearch { Recnum, Date, Name, Control, Map };

struct ReceiptCriteria {
  QString recnum;
  QDate date;
  QString name, control, map3, map4, map5;
};

// The typed map: the three parts set into fields of 5, 3 and 5 characters
// (blanks added on the right, a longer text cut), 13 characters in all.
QString PaddedMap(const QString& map3, const QString& map4, const QString& map5);

// Every receipt of TCReceipt in the order of the search type.
std::unique_ptr<SearchList> OpenReceiptList(Db& db, ReceiptSearch type);
Criterion ReceiptCriterion(ReceiptSearch type, const ReceiptCriteria& typed);

// Puts a non-empty list on the first receipt at or after the typed value: the
// find; nothing found, the last row; otherwise (but for the date order) the
// move on while the row's key is below the typed key in character order, at
// most to the last row. Returns true when a whole map was typed and the row
// found is another map number (the user is told so).
bool PositionReceiptList(SearchList& list, ReceiptSearch type, const ReceiptCriteria& typed);
