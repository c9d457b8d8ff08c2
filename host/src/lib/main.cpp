/*
 * Passes control to process_entry, whose result becomes the exit status.
 */
#include "startup.hpp"

int main(int argc, char** argv) { return kavelo::process_entry(argc, argv); }
