#include "shell/frmTaxCollector.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include "db/Office.h"
#include "platform/PainterSurface.h"
#include "platform/Prompter.h"
#include "platform/JournalQuestion.h"
#include "shell/DamagedFileGuard.h"
#include "shell/Form.h"
#include "shell/Globals.h"
#include "shell/MainMenu.h"
#include "shell/ProgressDisplay.h"
#include "shell/Startup.h"
#include "shell/TaskWindows.h"
#include "shell/frmLogo.h"

namespace {

const char* const kBackupQuestion =
    "It is recommended that you back up your data to avoid any accidentalal data loss. Would you like "
    "to backup your data now?";

QMdiSubWindow* SubWindowOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

// Closes the sub-window once the window inside it has closed itself (its Exit
// button) and so been deleted (a task window is deleted as it closes). Only
// a close that went through counts: a window may ask first and stay open, and
// the question may take any time.
void ClosesFrameAfterWindow(QMdiSubWindow* sub, QWidget* w) {
  QObject::connect(w, &QObject::destroyed, sub, [sub] {
    QTimer::singleShot(0, sub, [sub] {
      if (sub->isVisible() && !sub->widget()) sub->close();
    });
  });
}

}  // namespace

frmTaxCollector::frmTaxCollector(Db& db) : db_(db), area_(new QMdiArea) {
  setObjectName(QStringLiteral("frmTaxCollector"));
  setWindowTitle(QStringLiteral("Marrowdale County Tax Collector"));
  area_->setObjectName(QStringLiteral("mdiArea"));
  area_->setBackground(QColor(128, 128, 128));
  // A task window larger than the work area (a small screen) is scrolled
  // into view rather than cut off at its edge.
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // ... and the control that takes the focus is scrolled into view.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!now || !area_->viewport()->isAncestorOf(now)) return;
    const QRect at(now->mapTo(area_->viewport(), QPoint(0, 0)), now->size());
    const QRect room = area_->viewport()->rect();
    auto scroll = [](QScrollBar* bar, int before, int after, int roomEnd) {
      if (after > roomEnd)
        bar->setValue(bar->value() + std::min(after - roomEnd, before));
      else if (before < 0)
        bar->setValue(bar->value() + before);
    };
    scroll(area_->horizontalScrollBar(), at.left(), at.right(), room.right());
    scroll(area_->verticalScrollBar(), at.top(), at.bottom(), room.bottom());
  });
  setCentralWidget(area_);
  BuildMainMenu(menuBar());
  // The keys of every multiple-document program: Ctrl+F6 (and Ctrl+Tab, the
  // work area's own) steps to the next task window, with Shift to the one
  // before; Ctrl+F4 closes the task window in front.
  const std::pair<QKeySequence, void (QMdiArea::*)()> keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_F6), &QMdiArea::activateNextSubWindow},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), &QMdiArea::activatePreviousSubWindow},
      {QKeySequence(Qt::CTRL | Qt::Key_F4), &QMdiArea::closeActiveSubWindow},
  };
  for (const auto& [sequence, step] : keys) connect(new QShortcut(sequence, this), &QShortcut::activated, area_, step);
  resize(1024, 740);
  installTaskWindowHost();
  showWherePrintsGo();
}

QString PrintedToText(const QString& printer, const QString& pdfFile) {
  if (pdfFile.isEmpty()) return QStringLiteral("Printed on ") + printer;
  return QStringLiteral("Printed to ") + QDir::toNativeSeparators(QFileInfo(pdfFile).absoluteFilePath());
}

// The status bar says where the last print job went (the file the "PDF"
// printer wrote) until the next job ends. A label of its own: the bar's
// passing messages are wiped by every menu item the mouse crosses.
void frmTaxCollector::showWherePrintsGo() {
  auto* printedTo = new QLabel;
  printedTo->setObjectName(QStringLiteral("lblPrintedTo"));
  printedTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(printedTo, 1);
  SetPrintJobDoneHook([printedTo = QPointer<QLabel>(printedTo)](const QString& printer, const QString& pdfFile) {
    if (printedTo) printedTo->setText(PrintedToText(printer, pdfFile));
  });
}

// The host that was there before the main window came back when it goes.
frmTaxCollector::~frmTaxCollector() {
  SetTaskWindowHost(std::move(previousHost_));
  SetPrintJobDoneHook({});
}

void frmTaxCollector::installTaskWindowHost() {
  TaskWindowHost host;
  // A new task window becomes a sub-window of the work area; closing either
  // closes both, and the window is deleted.
  host.adopt = [this](QWidget* w) {
    const QSize wanted = w->size();
    QMdiSubWindow* sub = area_->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty("wantedSize", wanted);
    // Its frame's menu shows Ctrl+F4 beside Close; the key itself is the main
    // window's, which closes the window in front (every frame's own would
    // make the key ambiguous, and it would close none).
    if (QMenu* menu = sub->systemMenu())
      for (QAction* a : menu->actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) a->setShortcutContext(Qt::WidgetShortcut);
    // A window that closes itself (its Exit button) takes its frame along.
    ClosesFrameAfterWindow(sub, w);
  };
  host.show = [this](QWidget* w) {
    QMdiSubWindow* sub = SubWindowOf(w);
    if (!sub) {
      w->show();
      w->raise();
      return;
    }
    if (sub->property("wantedSize").isValid()) {
      // First showing: the frame takes the window's outer size (else the
      // window's own size plus the frame), in the middle of the work area.
      const QSize wanted = sub->property("wantedSize").toSize();
      sub->setProperty("wantedSize", QVariant());
      sub->show();
      const QSize outer = Form::OuterSize(w);
      sub->resize(outer.isValid() ? outer : wanted + (sub->size() - w->size()));
      sub->move(std::max(0, (area_->viewport()->width() - sub->width()) / 2),
                std::max(0, (area_->viewport()->height() - sub->height()) / 2));
    }
    w->show();
    sub->show();
    sub->raise();
  };
  // Modal windows stand above the main window as dialogs, not in the work area.
  // The frame it was given as it was made leaves the work area at once: the
  // area counts a new frame as its latest, and a latest frame that empties or
  // goes has the area bring another task window forward.
  host.showModal = [this](QWidget* w) {
    QPointer<QWidget> guard(w);
    if (QMdiSubWindow* sub = SubWindowOf(w)) {
      sub->setWidget(nullptr);
      area_->removeSubWindow(sub);
      sub->deleteLater();
    }
    w->setParent(this, Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    w->move(geometry().center() - w->rect().center());
    w->show();
    QEventLoop loop;
    connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (guard && guard->isVisible()) loop.exec();
  };
  host.activate = [this](QWidget* w) {
    if (QMdiSubWindow* sub = SubWindowOf(w)) area_->setActiveSubWindow(sub);
  };
  host.close = [](QWidget* w) {
    if (QMdiSubWindow* sub = SubWindowOf(w)) return sub->close();
    return w->close();
  };
  previousHost_ = SetTaskWindowHost(std::move(host));
}

frmTaxCollector::AtStart frmTaxCollector::RestoredAtStart(const QString& file, const QString& why) {
  const QString title = QString::fromLatin1(kSystemTitle);
  const QString told = QString::fromLatin1(kDatabaseNotAvailable) + QStringLiteral("\n\n") + why;
  // The restore window restores into the file at once, and the start goes
  // on with the restored file.
  const auto restored = [&] {
    gFileToRestore = file;
    ShowTaskWindowModal(QStringLiteral("frmRestoreData"));
    gFileToRestore.clear();
    return db_.isOpen() ? AtStart::Opened : AtStart::NotOpened;
  };
  KeptChangeOffer offer;
  {
    // The file layer's judgement of the kept journal checks the file.
    const DataFileCheckShown checking(area_->viewport());
    offer = KeptChangeToTakeBack(file);
  }
  // The restore offered alone: where the kept change cannot be taken back,
  // and where it was not taken back at the answer (the data file written
  // since, say), with why.
  const auto restoreOffered = [&](const QString& words) {
    if (MsgBox(words + QStringLiteral("\n\nDo you want to restore a backup into it now?"), MsgButtons::YesNo,
               MsgIcon::Question, title) != MsgAnswer::Yes)
      return AtStart::NotOpened;
    return restored();
  };
  if (offer.kept.isEmpty())
    return restoreOffered(offer.notOffered.isEmpty() ? told : told + QStringLiteral("\n\n") + offer.notOffered);
  const QStringList buttons = {QStringLiteral("Restore a Backup"), kJournalQuestionButtons[0],
                               QStringLiteral("Leave It")};
  const QString ways =
      QStringLiteral(
          "The change the kept journal %1 holds can still be taken back: the data file is as that change left it, "
          "and the journal's pages give it back whole by the engine's check.\n\n"
          "%2: a backup is restored into the data file; what was posted since that backup is to be posted again.\n"
          "%3: the kept journal's pages are written into the data file, which is then as it was before that "
          "change: what that desk was posting is not on file (posted again if it was paid). The district then "
          "opens for every desk.\n"
          "%4: nothing is written, and the program does not open the district.")
          .arg(QDir::toNativeSeparators(offer.kept), buttons[0], buttons[1], buttons[2]);
  switch (MsgBox(told + QStringLiteral("\n\n") + ways, MsgButtons::YesNoCancel, buttons, MsgIcon::Question, title, 3)) {
    case MsgAnswer::Yes: return restored();
    case MsgAnswer::No:
      if (const QString refused = PutKeptChangeBack(file, offer); !refused.isEmpty()) return restoreOffered(refused);
      return AtStart::OpenAgain;
    default: return AtStart::NotOpened;
  }
}

bool frmTaxCollector::MDIForm_Load(const QString& commandLineArgument) {
  showMaximized();
  setWindowTitle(VersionCaption());
  if (!logo_) logo_ = new frmLogo(area_->viewport());
  logo_->lower();
  logo_->show();
  logo_->repaint();
  gFromQuery = false;
  gBatchPrint = false;
  mConnectionOpen = true;
  QString why;
  QString fileToRestore;  // empty, or one the engine cannot read
  bool opened = false;
  // Opened again once the administrator chose to take a kept change back.
  for (;;) {
    // A journal the file layer leaves to the administrator is asked about at
    // root's desk, and the file opened again with the answer.
    for (;;) {
      why.clear();
      fileToRestore.clear();
      {
        // The engine's check of the file, where the file layer judges a
        // journal beside it, is shown as it goes.
        const DataFileCheckShown checking(area_->viewport());
        opened = OpenDataSource(db_, ConnectionString(commandLineArgument), &why, &fileToRestore);
      }
      const std::optional<JournalQuestion> asked = TakeJournalQuestion();
      if (opened || !asked) break;
      const std::optional<JournalAnswer> answer = AskTheAdministrator(*asked);
      if (!answer) {
        // Left as they stand: nothing was written or moved.
        mConnectionOpen = false;
        close();
        return false;
      }
      AnswerJournalQuestion(*asked, *answer);
      // A file damaged as it stands keeps a change part made: the journal kept
      // aside, it is not used as a district, but told as damaged, with the
      // restore offered.
      if (*answer == JournalAnswer::KeepAside && !asked->damage.isEmpty()) {
        KeepAsideBesideDamage(db_, QFile::decodeName(asked->database), asked->damage, &why, &fileToRestore);
        break;
      }
    }
    if (opened) break;
    // What the file layer did with a journal is told before the file is told
    // unusable.
    TellJournalNotices();
    if (fileToRestore.isEmpty()) {
      MsgBox(QString::fromLatin1(kDatabaseNotAvailable) + QStringLiteral("\n\n") + why, MsgButtons::Ok, MsgIcon::None,
             QString::fromLatin1(kSystemTitle));
      break;
    }
    const AtStart chosen = RestoredAtStart(fileToRestore, why);
    opened = chosen == AtStart::Opened;
    if (chosen != AtStart::OpenAgain) break;
  }
  if (!opened) {
    mConnectionOpen = false;
    close();
    return false;
  }
  RunUpkeep(db_);  // left for the next start while another program holds the file
  RemoveUnfinishedFiles(db_.path());
  setWindowTitle(FullCaption(db_));
  try {
    if (QString year = ReadTaxYear(db_); !year.isEmpty()) gTaxYear = year;
  } catch (const DbError&) {
    // No county row to read: the tax year stays.
  }
  RunStartupChecks(db_);  // under the full caption
  // A file that cannot be written is told once here, rather than at the end
  // of every posting the clerk types.
  if (const QString readOnly = db_.readOnlyText(); !readOnly.isEmpty())
    MsgBox(
        readOnly + QStringLiteral(" Bills can be looked up and reports printed, but nothing can be posted or changed."),
        MsgButtons::Ok, MsgIcon::Exclamation, QString::fromLatin1(kSystemTitle));
  return true;
}

void frmTaxCollector::MDIForm_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (mConnectionOpen && MsgBox(QString::fromLatin1(kBackupQuestion), MsgButtons::YesNo, MsgIcon::Question,
                                QStringLiteral("Backup Data")) == MsgAnswer::Yes) {
    ShowTaskWindowModal(QStringLiteral("frmBackupData"));
  }
  CloseTaskWindowsExcept();
  db_.close();
  delete logo_;
}

void frmTaxCollector::closeEvent(QCloseEvent* event) {
  // A posting may be waiting for the modal window it opened (a refund window).
  // That window is closed first, as a cancel that asks what the window's own
  // close asks; the posting then finishes and the shut-down runs after it. A
  // window the user keeps open keeps the program running.
  if (ModalTaskWindowWaiting()) {
    event->ignore();
    if (CloseModalTaskWindows()) AfterModalTaskWindows(this, [this] { close(); });
    return;
  }
  // The task windows close first, each as its own close does: a window
  // holding an unfinished entry asks, and one the user keeps keeps the
  // program running.
  if (!unloaded_ && !CloseTaskWindowsExcept()) {
    event->ignore();
    return;
  }
  MDIForm_Unload();
  event->accept();
}
