#pragma once

// Joins the stock bill forms to the shell's command registry, under the class names the menu opens.
void registerStockForms();
// Adds the default column layouts of these forms' grids (registerStockForms does it).
void registerStockGridDefaults();
// The same for the draw, write-off and in/out line picker grids.
void registerDrawGridDefaults();
// The same for the stock views and their detail lines.
void registerStockViewGridDefaults();
// The same for the serial-number picker, query list and state view.
void registerSerialGridDefaults();
