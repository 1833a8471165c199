#pragma once

class TDataModule_Library;
class TF_Erro;
class TF_RExpedicaoV2;

// The library's global objects, alive from load to LibExit.
extern TF_Erro *F_Erro;
extern TDataModule_Library *DataModule_Library;
// The report window of the latest Ex_F_RExpedicaoV2 call while it exists.
extern TF_RExpedicaoV2 *F_RExpedicaoV2;

// What the three exports do, callable from C++ (tests drive these directly).
namespace library {

// Creates the application object when the host has none, the global objects
// in their order, and the short date format.
void load();
void DBSync(void *databaseHandle);
void Ex_F_RExpedicaoV2(bool modal);
void LibExit();

// How far the server's clock may be from the local one before a modal
// report is refused: 3 hours, as a fraction of a day.
constexpr double kClockTolerance = 0.125;

} // namespace library
