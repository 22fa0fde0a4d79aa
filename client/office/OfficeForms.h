#pragma once

// Joins the office forms to the shell's command registry, under the class names the menu opens.
void registerOfficeForms();
// The default column layouts of the office lists.
void registerOfficeGridDefaults();
// Those of 电话查询 and 今日工单 (part of registerOfficeGridDefaults).
void registerCallGridDefaults();
