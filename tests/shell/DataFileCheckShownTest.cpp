// The check of the data file the file layer runs as the start opens the
// file (the engine's full check, seconds on a district) is shown in the main
// window as it goes, as the start shows it (DataFileCheckShown): the window
// is painted and says the file is being checked, with a moving sign, while
// nothing reaches the program that could use the file meanwhile. The check
// here is the engine's own, of a district's file, its reads slowed so that it
// lasts a second or so.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "platform/JournalView.h"
#include "shell/Globals.h"
#include "shell/ProgressDisplay.h"
#include "shell/frmTaxCollector.h"
#include "support/District.h"
#include "support/VirtualDisplay.h"

namespace {

const QString kWords = QStringLiteral("The tax collector data file is being checked.\nPlease wait.");

// What reaches the main window and its box while the file is checked, and
// after: the box's words as they were painted, whether the window was on
// the screen then, the steps of the sign painted, and the user's keys,
// clicks and the window manager's close (each held off: the window stays),
// and a timer.
class Watched : public QObject {
 public:
  explicit Watched(frmTaxCollector& main) : main_(main) {
    qApp->installEventFilter(this);
    QTimer::singleShot(5, this, [this] { ++timers[checking ? 0 : 1]; });
  }
  ~Watched() override { qApp->removeEventFilter(this); }

  bool checking = false;
  QString words;
  bool exposed = false;
  std::set<int> steps;
  // During the check [0] and after it [1].
  int keys[2] = {}, clicks[2] = {}, closes[2] = {}, timers[2] = {};

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const int when = checking ? 0 : 1;
    switch (event->type()) {
      case QEvent::Paint:
        if (!checking) break;
        if (object->objectName() == QLatin1String("lblDataFileCheck")) {
          words = static_cast<QLabel*>(object)->text();
          exposed = main_.windowHandle() && main_.windowHandle()->isExposed();
        }
        if (object->objectName() == QLatin1String("picDataFileCheck")) steps.insert(object->property("step").toInt());
        break;
      case QEvent::KeyPress:
        if (qobject_cast<QWindow*>(object)) ++keys[when];
        break;
      case QEvent::MouseButtonPress:
        if (qobject_cast<QWindow*>(object)) ++clicks[when];
        break;
      case QEvent::Close:
        if (object != &main_) break;
        ++closes[when];
        event->ignore();
        return true;
      default: break;
    }
    return false;
  }

 private:
  frmTaxCollector& main_;
};

// The engine's full check of the district file at `path`, shown over
// `main`'s work area as the start shows it, its reads slowed so that it lasts
// about a second and a half; `onceShown` is called at the first read after
// the box's words were painted.
QString CheckedWhileShown(frmTaxCollector& main, Watched& watched, const QString& path,
                          const std::function<void()>& onceShown = {}) {
  const QByteArray bytes = FileBytes(path);
  const quint32 named = bytes.size() > 17 ? quint32(uchar(bytes[16])) << 8 | uchar(bytes[17]) : 0;
  const quint32 pageSize = named == 1 ? 65536 : named;
  EXPECT_GT(pageSize, 0u);
  const qint64 pages = pageSize ? bytes.size() / pageSize : 0;
  EXPECT_GE(pages, 10) << "too small a file to check for a while";
  const unsigned long pause = std::max<unsigned long>(2, 1500 / std::max<qint64>(pages, 1));
  bool told = false;
  const JournalRead slowly = [&](qint64 at, char* into, int size) {
    QThread::msleep(pause);
    if (!told && !watched.words.isEmpty() && onceShown) {
      told = true;
      onceShown();
    }
    if (at < 0 || at + size > bytes.size()) return false;
    std::memcpy(into, bytes.constData() + at, size_t(size));
    return true;
  };
  const DataFileCheckShown shown(main.workArea()->viewport());
  watched.checking = true;
  const QString finding = CheckAsItStands(slowly, bytes.size(), pageSize, EngineCheck::Full);
  watched.checking = false;
  return finding;
}

// What both tests expect of the check and of the window while it ran.
void ExpectShownWhileChecked(const QString& finding, const Watched& watched, frmTaxCollector& main) {
  EXPECT_EQ(finding.toStdString(), "");
  EXPECT_EQ(watched.words.toStdString(), kWords.toStdString());
  EXPECT_TRUE(watched.exposed) << "the box was painted in a window not on the screen";
  EXPECT_GE(watched.steps.size(), 3u) << "the sign did not move";
  EXPECT_EQ(main.findChild<QWidget*>(QStringLiteral("fraDataFileCheck")), nullptr) << "the box stayed";
  EXPECT_EQ(watched.timers[0], 0) << "a timer ran while the file was checked";
}

}  // namespace

// Shown as the window was just shown, before the program handled any event:
// the window is painted, its box says the data file is being checked and its
// sign moves, no timer runs until the check is over, and the box goes with it.
TEST(DataFileCheck, TheMainWindowSaysTheFileIsBeingCheckedAndRunsNoTimerMeanwhile) {
  TestDistrict district;
  district.db().close();
  frmTaxCollector main(gConnection);
  main.showMaximized();
  Watched watched(main);
  const QString finding = CheckedWhileShown(main, watched, district.path());
  ExpectShownWhileChecked(finding, watched, main);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.timers[1] > 0; }, 5000)) << "the timer never ran";
}

// On an X server (the program's own, as a program of its own): the window
// the start has just put up is painted while the file is checked, and a key,
// a click and the window manager's close sent to it meanwhile wait until the
// check is over; they reach it then.
TEST(DataFileCheckChild, TheWindowIsPaintedAndTakesNoInputWhileTheFileIsChecked) {
  if (qEnvironmentVariableIsEmpty("TAXCOLL_DATA_FILE_CHECK_CHILD"))
    GTEST_SKIP() << "runs only as the child of DataFileCheck.OnAnXServerTheWindowTakesNoInputWhileTheFileIsChecked";
  TestDistrict district;
  district.db().close();
  frmTaxCollector main(gConnection);
  main.showMaximized();
  Watched watched(main);
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> x(xcb_connect(nullptr, &screenNumber),
                                                                         xcb_disconnect);
  ASSERT_FALSE(xcb_connection_has_error(x.get()));
  const auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  };
  const xcb_atom_t protocols = atom("WM_PROTOCOLS"), deleteWindow = atom("WM_DELETE_WINDOW");
  const xcb_window_t window = xcb_window_t(main.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  // A key (a), a click in the window and the window manager's close, as the
  // server hands them to the program; back once the server has them all.
  const auto send = [&] {
    xcb_key_press_event_t key{};
    key.response_type = XCB_KEY_PRESS;
    key.detail = 38;
    key.root = root;
    key.event = window;
    key.event_x = key.root_x = 20;
    key.event_y = key.root_y = 60;
    key.same_screen = 1;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
    xcb_button_press_event_t click{};
    click.response_type = XCB_BUTTON_PRESS;
    click.detail = 1;
    click.root = root;
    click.event = window;
    click.event_x = click.root_x = 20;
    click.event_y = click.root_y = 60;
    click.same_screen = 1;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&click));
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = protocols;
    close.data.data32[0] = deleteWindow;
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
  };
  const QString finding = CheckedWhileShown(main, watched, district.path(), send);
  ExpectShownWhileChecked(finding, watched, main);
  EXPECT_EQ(watched.keys[0], 0) << "a key reached the window while the file was checked";
  EXPECT_EQ(watched.clicks[0], 0) << "a click reached the window while the file was checked";
  EXPECT_EQ(watched.closes[0], 0) << "the window manager's close reached the window while the file was checked";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return watched.keys[1] && watched.clicks[1] && watched.closes[1] && watched.timers[1]; }, 5000))
      << "after the check: keys " << watched.keys[1] << ", clicks " << watched.clicks[1] << ", closes "
      << watched.closes[1] << ", timers " << watched.timers[1];
}

// The child above, on an X server of its own.
TEST(DataFileCheck, OnAnXServerTheWindowTakesNoInputWhileTheFileIsChecked) {
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "needs Xvfb, for an X server the window is put up on";
  VirtualDisplay display;
  const QString name = display.start();
  ASSERT_FALSE(name.isEmpty());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), name);
  env.insert(QStringLiteral("TAXCOLL_DATA_FILE_CHECK_CHILD"), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DataFileCheckChild.*")});
  ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not finish";
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
