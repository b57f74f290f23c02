// The program that builds a precompiled header for the test programs that share it.
int main() { return 0; }
