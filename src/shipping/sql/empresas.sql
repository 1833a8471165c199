select * from(
select codigo_empresa,
       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social,
       uf,
       cidade ||' - ' ||uf cidade,
       razao_social nome_empresa
from kelda_fis.empresa
where kelda.permissao_empresa(empresa.codigo_empresa) = 1
)order by razao_social