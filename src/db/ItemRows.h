#pragma once
#include "core/Items.h"

class Row;

// The 27 item amounts of a bill, receipt or adjustment row.
ItemAmounts ItemAmountsOf(const Row& row);
