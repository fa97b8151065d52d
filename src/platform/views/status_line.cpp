#include "platform/views/status_line.h"

TStatusLine::TStatusLine(const TRect& bounds) : TView(bounds) {}
void TStatusLine::Update() {}
