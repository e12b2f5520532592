// Built only to link every layer whole; running it does nothing.
int main() { return 0; }
