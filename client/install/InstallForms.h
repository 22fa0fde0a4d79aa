#pragma once

// Joins the installation forms to the shell's command registry, under the class names the menu opens.
void registerInstallForms();
