#pragma once

class Database;

// The system database: the list of account sets (xt_sysinfo) and the company data (xt_userinfo).
namespace SystemSchema {
// Creates the tables that are missing; leaves existing ones alone.
void ensure(Database &db);
}
