#pragma once

#include <QString>

// The numbered string table compiled into the program (messages of the login
// and password windows, and the numbers the splash window's translator asks
// for).
//
//   2020 "L'ancien mot de passe est non valide"
//   2021 "La confirmation du mot de passe est non valide"
//   2026 "Le mot de passe est obligatoire"
//   2027 "Le mot de passe est non valide"

// The string with that number; "" when the table has none.
QString ResourceString(int numero);
bool HasResourceString(int numero);
