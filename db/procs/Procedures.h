#pragma once

// Registers every procedure family in Proc::Registry::global(). Safe to call more than once and from several
// threads; the families are added the first time only.
void registerAllProcedures();
