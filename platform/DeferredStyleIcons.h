#pragma once

class QStyle;

// The application's style, with the standard icons that widgets ask for when they are built
// (the menu bar's extension arrow) read from their pictures only when one is first drawn: the
// first picture read has Qt look through every image plugin, which a program that starts as a
// clock and may never show its menu bar should not pay for. Everything else is the style's own.
// Install before any palette of the program's own: setting the style resets the class palettes.
void InstallDeferredStyleIcons();

// The same wrapped around a style of the caller's (the style takes it over), for tests.
QStyle* MakeDeferredIconStyle(QStyle* base);
