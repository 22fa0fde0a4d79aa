#pragma once

// Joins the forms, commands and default grid layouts of every business area to the client's registries.
void registerAreaForms();
// Installs every area's pickers that the forms of other areas open (registerAreaForms does it through the areas'
// registrations); for tests that open forms without registering them.
void installAreaPickers();
