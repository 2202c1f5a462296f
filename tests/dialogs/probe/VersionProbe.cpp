// A program that does nothing; it exists to carry a version record for the tests.
int main()
{
    return 0;
}
