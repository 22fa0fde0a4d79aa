#pragma once

// Joins the office forms to the shell's command registry, under the class names the menu opens.
void registerOfficeForms();
// The default column layouts of the office lists.
void registerOfficeGridDefaults();
// The default column layout of 短信查询.
void registerSmsGridDefaults();
// The default column layout of 促销拜访.
void registerPromotionGridDefaults();
// Those of 电话查询 and 今日工单 (part of registerOfficeGridDefaults).
void registerCallGridDefaults();
