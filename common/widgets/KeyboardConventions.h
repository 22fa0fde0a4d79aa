#pragma once

// What the keyboard does in every window of the program, whatever form it belongs to:
// - Enter (or keypad Enter) on a focused push button presses it, as Space does;
// - a push button that gets the focus by the keyboard or by the program (not by the mouse) shows its focus ring.
// The default button of a dialog takes the Enter of its boxes through QDialog itself; boxes whose Enter moves on
// (moveFocusOnEnter) keep that meaning.
// Installed once on the application; later calls do nothing.
void installKeyboardConventions();
