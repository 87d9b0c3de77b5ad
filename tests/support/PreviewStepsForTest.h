#pragma once
#include "platform/PainterSurface.h"

// The division of previews drawn in steps, set while it lives: previews made
// meanwhile count on in steps as small as a test needs; the default comes back
// also when the test stops part way.
//
//   PreviewStepsForTest steps({.firstStepPages = 1, .firstStepMs = 0, .stepMs = 0});
class PreviewStepsForTest {
 public:
  explicit PreviewStepsForTest(const PreviewSteps& steps) { SetPreviewSteps(steps); }
  ~PreviewStepsForTest() { SetPreviewSteps({}); }
  PreviewStepsForTest(const PreviewStepsForTest&) = delete;
  PreviewStepsForTest& operator=(const PreviewStepsForTest&) = delete;
};
