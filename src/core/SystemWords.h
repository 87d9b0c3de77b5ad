#pragma once
#include <QString>

// The system's reason for a failed file operation (an errno), in the words
// every message of the program uses: "the disk is full" for a full disk or
// an exhausted quota, else the system's own words ("Permission denied").
QString SystemReason(int error);
