#pragma once

// Joins the purchase forms to the shell's command registry, under the class names the menu opens, with the default
// column layouts of their pickers.
void registerPurchaseForms();
// Adds the default column layouts of the purchase pickers (registerPurchaseForms does it).
void registerPurchaseGridDefaults();
