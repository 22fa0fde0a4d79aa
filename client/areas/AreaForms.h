#pragma once

// Joins the forms, commands and default grid layouts of every business area to the client's registries.
void registerAreaForms();
