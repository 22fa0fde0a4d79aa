#pragma once

// Joins the forms, commands and default grid layouts of every business area to the client's registries.
void registerAreaForms();
// Adds every area's default grid layouts and installs the pickers the forms of other areas open, without joining any
// form: registerAreaForms ends with it, and tests that open forms without registering them call it alone.
void installAreaDefaults();
