#pragma once

class QLineEdit;

// A password box shows each typed character as "*", whatever mark the
// desktop's style would draw.
void ShowPasswordAsStars(QLineEdit& edit);
