// Built only to link the layers whole; running it does nothing.
int main() { return 0; }
