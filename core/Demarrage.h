#pragma once

// Start-up of the program. Returns false when start-up ended the program
// early (the program then leaves without entering its event loop).
bool Main();
