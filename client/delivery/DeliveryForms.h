#pragma once

// Joins the delivery forms to the shell's command registry, under the class names the menu opens.
void registerDeliveryForms();
// Adds the default column layouts of these forms' grids (registerDeliveryForms does it).
void registerDeliveryGridDefaults();
