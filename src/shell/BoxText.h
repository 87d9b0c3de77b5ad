#pragma once
#include <QString>

class QLineEdit;

namespace Form {

// An entry box's text as it is stored. A text that fills the box was cut by
// its length (a longer text typed or pasted into it): it ends, as the papers'
// cut does, without the blanks and joining marks ("&", "," or "-") the cut
// left at its end, "ASSESSMENT LOWERED ON APPEAL, " being stored as
// "ASSESSMENT LOWERED ON APPEAL". A shorter text is stored as it stands.
QString StoredText(const QLineEdit* box);

}  // namespace Form
