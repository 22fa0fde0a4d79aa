#pragma once

// Joins the delivery forms to the shell's command registry, under the class names the menu opens.
void registerDeliveryForms();
