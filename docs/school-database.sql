-- The roles of a school database for test-server and test-tool, with the least rights each
-- needs. Run once by a superuser, inside the new database (the name school is an example):
--   sudo -u postgres createdb school
--   sudo -u postgres psql -d school -f school-database.sql

-- The classrooms' servers: they make and bring up to date the tables in a schema of their own,
-- and have no other rights in the database or the cluster.
CREATE ROLE testing_server LOGIN;
-- Readers of results (test-tool results): reading only.
CREATE ROLE testing_reader LOGIN;

REVOKE ALL ON DATABASE school FROM PUBLIC;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT CONNECT ON DATABASE school TO testing_server, testing_reader;
CREATE SCHEMA testing AUTHORIZATION testing_server;
GRANT USAGE ON SCHEMA testing TO testing_reader;
ALTER DEFAULT PRIVILEGES FOR ROLE testing_server IN SCHEMA testing
    GRANT SELECT ON TABLES TO testing_reader;
ALTER ROLE testing_server IN DATABASE school SET search_path = testing;
ALTER ROLE testing_reader IN DATABASE school SET search_path = testing;
