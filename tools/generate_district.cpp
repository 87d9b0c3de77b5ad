#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "db/Db.h"
#include "platform/JournalAccess.h"
#include "support/Generator.h"

// taxcoll_generate <file> [bills] [seed]: writes a new district database file
// with generated bills (100,000 unless told), for the demo and for trying the
// program on a district of a real size.
int main(int argc, char** argv) {
  InstallJournalAccess();
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  bool billsOk = true, seedOk = true;
  const int bills = args.size() > 2 ? args[2].toInt(&billsOk) : kMaxGeneratedBills;
  const quint32 seed = args.size() > 3 ? args[3].toUInt(&seedOk) : 2019;
  if (args.size() < 2 || args.size() > 4 || !billsOk || !seedOk) {
    std::fprintf(stderr, "usage: taxcoll_generate <new database file> [bills, at most %d] [seed]\n",
                 kMaxGeneratedBills);
    return 2;
  }
  try {
    QElapsedTimer timer;
    timer.start();
    const GeneratedDistrict d = GenerateDistrictFile(args[1], bills, seed);
    std::printf(
        "%s: %d bills (%d non-taxable, %d added), %d paid, %d adjusted, %d exonerated, "
        "%d address changes, in %.1f s\n",
        qPrintable(QFileInfo(args[1]).absoluteFilePath()), d.bills, d.nonTaxable, d.added, d.receipts, d.adjusted,
        d.exonerated, d.addressChanged, double(timer.elapsed()) / 1000.0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "taxcoll_generate: %s\n", e.what());
    return 1;
  }
}
