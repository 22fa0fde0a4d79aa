#pragma once

// Joins the repair forms to the shell's command registry, under the class names the menu opens.
void registerRepairForms();
