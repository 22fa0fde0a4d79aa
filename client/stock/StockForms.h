#pragma once

// Joins the stock bill forms to the shell's command registry, under the class names the menu opens.
void registerStockForms();
// Adds the default column layouts of these forms' grids (registerStockForms does it).
void registerStockGridDefaults();
