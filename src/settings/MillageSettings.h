#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "db/Db.h"
#include "settings/SettingsValues.h"

// The settings rows of Millfile as the three millage windows keep them: which
// box shows which column, the order in which Accept checks the boxes and the
// message of each check, and the load, check and save of one window's boxes.
// The windows only move texts between these functions and their controls.

enum class SettingsRow { County, Office };

// A number box: blank is saved as 0, anything else must be a number.
struct NumberBox {
  QString box;
  QString column;
  NumberKind kind;
  QString message;  // shown when the box holds no number
};

// A date box. A box of the school window writes its date into the early column
// and into its late twin.
struct DateBox {
  QString box;
  QString column;
  QString twin;     // late column written with the same date ("" for none)
  QString message;  // shown when the box holds no date
};

struct TextBox {
  QString box;
  QString column;
};

// A check box kept as one of two stored values.
struct FlagBox {
  QString box;
  QString column;
  QString ticked;    // stored when ticked ("Y", "1")
  QString unticked;  // stored otherwise ("N", "0")
};

// An early/late choice (two option buttons) kept as the code 'E' or 'L'.
struct TimeFrame {
  QString early;
  QString late;
  QString column;
  QString message;       // shown when neither is selected ("" when not checked)
  bool saved = true;     // false: shown only
  bool editable = true;  // false: only the load selects an option
};

// A box that shows a stored value and is never saved.
struct ShownBox {
  QString box;
  QString column;
  SettingsRow row;
  bool isText = false;
};

// What stands on top of the window: the county's, the school district's or the
// municipality's name.
enum class Heading { CountyName, SchoolName, TwpBoro };

// A "Figure Dates On Mail Date" button and the calendar (a date group of
// seven boxes in calendar order) that it fills.
struct CalendarButton {
  QString button;
  int dateGroup;
};

struct SettingsLayout {
  SettingsRow row;
  Heading heading;
  QString savedMessage;     // "Record Changed" or "Record Updated"
  QString notSavedMessage;  // "Record NOT Changed." or "Record NOT Updated."
  // When set, the date boxes show the early columns when this code is "E" and
  // their late twins otherwise.
  QString calendarChoice;
  std::vector<TimeFrame> timeFrames;  // checked first, in this order
  // Checked next: a group is tested only when one of its boxes holds more than
  // blanks, and then every box of it must hold a date.
  std::vector<std::vector<DateBox>> dateGroups;
  std::vector<NumberBox> numbers;  // checked last, in this order
  std::vector<TextBox> texts;
  std::vector<FlagBox> flags;
  std::vector<ShownBox> shown;
  std::vector<CalendarButton> calendars;

  // Every text box of the window (numbers, dates, texts, shown boxes).
  QStringList textBoxes() const;
  // Every check box and option button.
  QStringList buttons() const;
};

const SettingsLayout& CountyMillageLayout();
const SettingsLayout& SchoolMillageLayout();
const SettingsLayout& TownshipMillageLayout();

// The boxes of a window: text boxes by control name, and whether each check box
// or option button is ticked.
struct SettingsScreen {
  QHash<QString, QString> texts;
  QHash<QString, bool> ticked;
};

// The row a window reads and writes.
struct SettingsKey {
  QString district;
  QString ward;
  QString taxYear;  // as stored in the row that was read
};

struct LoadedSettings {
  SettingsScreen screen;  // options of a time frame whose code is neither E nor L are absent
  QString heading;
  std::optional<SettingsKey> key;  // nullopt when the row is missing
  QString problem;                 // what to tell the user when a row is missing
};

LoadedSettings LoadSettings(Db& db, const SettingsLayout& layout);

struct CheckFailure {
  QString message;
  QString title;
  QString focus;  // the box to put the focus in ("" when it stays)
};

// The result of Accept's checks: the first failure, or the values to save.
struct CheckedSettings {
  std::optional<CheckFailure> failure;
  std::vector<std::pair<QString, QVariant>> values;  // column and bound value
};

// Runs Accept's checks in their order. Blank number boxes become "0" in the
// screen before the numbers are checked (they stay "0" when a check fails).
CheckedSettings CheckSettings(const SettingsLayout& layout, SettingsScreen& screen);

// Writes the checked values into the row named by the key, in one statement
// within a transaction. Returns false when no row has that key (nothing is
// written). Throws DbError when the database refuses the statement.
bool SaveSettings(Db& db, const CheckedSettings& checked, const SettingsKey& key);

// The titles of the checks' message boxes.
inline const QString kRatesTitle = QStringLiteral("Enter Millage Rates");
inline const QString kDatesTitle = QStringLiteral("Enter Millage Dates");
inline const QString kTimeFrameTitle = QStringLiteral("Enter Billing Time Frame");
inline const QString kSaveTitle = QStringLiteral("Maintain Millages");
