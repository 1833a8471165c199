#pragma once

// The style of a lookup call: pgWordSearch shows the search bar, pgSingle
// only the grid and the toolbar.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };
