#pragma once

class ProcedureRegistry;

// Procedures of the system database: creating an account set, resetting the users' login states
// and refreshing the views of every account set.
void registerSystemProcedures(ProcedureRegistry &registry);
