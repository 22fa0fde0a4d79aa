#pragma once

// Joins the money forms to the shell's command registry, under the class names the menu opens.
void registerMoneyForms();
