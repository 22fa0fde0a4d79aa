#pragma once

// Registers the commission forms with the shell's form registry.
void registerCommissionForms();
// The default column layouts of 员工提成奖惩 and 员工工资汇总.
void registerCommissionGridDefaults();
