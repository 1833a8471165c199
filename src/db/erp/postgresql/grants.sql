-- The ERP role that the plug-in enables with SET ROLE: no login and no
-- password of its own. Its members are the ERP's login roles, made NOINHERIT
-- so that its rights count only while it is enabled, as an Oracle role that
-- is not a default role. It may read the business tables and the view and
-- run the routines; it changes nothing but the session's own temporary
-- tables (made by kelda.prepara_sessao(), granted there).
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'kelda_user') THEN
        CREATE ROLE kelda_user NOLOGIN;
    END IF;
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO kelda_user', current_database());
END
$$;

REVOKE ALL ON SCHEMA kelda, kelda_fin, kelda_fis, kelda_pcp, kelda_pec, kelda_rh, kelda_ven
    FROM PUBLIC;
GRANT USAGE ON SCHEMA kelda, kelda_fin, kelda_fis, kelda_pcp, kelda_pec, kelda_rh, kelda_ven
    TO kelda_user;
GRANT SELECT ON ALL TABLES IN SCHEMA kelda, kelda_fin, kelda_fis, kelda_pcp, kelda_pec, kelda_rh,
    kelda_ven TO kelda_user;

-- Functions run with the caller's rights; only the ERP role may call them.
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA kelda, kelda_fis, kelda_pcp FROM PUBLIC;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA kelda, kelda_fis, kelda_pcp TO kelda_user;
