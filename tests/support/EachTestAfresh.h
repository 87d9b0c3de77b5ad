#pragma once

// Every test of a test program begins with what the program keeps for the
// whole process as a new process has it, whichever tests ran before it in the
// same process (a whole program's run, in any order): the file layer's
// notices and notes on taking back, the administrator's question and
// answers, the journal watch, and the file work's fault hook. A test leaves
// them as it likes (a notice of its last start untold, a watch set by a test
// stopped at a failed assertion); the next one never sees them. Where a new
// process would show the program's own dialogs, each test begins with a
// prompter that fails it at a box it put no prompter in place for
// (BoxesNobodyExpects), so that no test waits on a box nobody answers.
// Installed by the test programs' main().
void BeginEachTestAfresh();
