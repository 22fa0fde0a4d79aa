#pragma once

// Registers the commission forms with the shell's form registry.
void registerCommissionForms();
// The default column layout of 员工提成奖惩.
void registerCommissionGridDefaults();
