#pragma once

// Joins the shared forms of the client core that the main menu opens (password change, import wizard, category
// trees, operation log) to the form registry.
void registerCoreForms();
