/*
 * Defines the print run's shared state; ReportPages::begin sets gPageNumber.
 */
#include "printing/PrintState.h"

int gPageNumber = 0;
QString gCopiesAnswer;
