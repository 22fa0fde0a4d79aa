#pragma once

// Joins the customer forms to the shell's command registry.
void registerCustomerForms();
